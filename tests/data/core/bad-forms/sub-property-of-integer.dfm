object Form1: TTestForm
  Left.Low = 1
end
