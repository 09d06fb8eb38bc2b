object Form1: TTestForm
  Left = 99999999999999999999
end
