object Form1: TTestForm
  Left =
end
