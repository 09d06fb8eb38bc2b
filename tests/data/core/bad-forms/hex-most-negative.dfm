object Form1: TTestForm
  Left = -$8000000000000000
end
