object Form1: TTestForm
  Left = 3000000000
end
