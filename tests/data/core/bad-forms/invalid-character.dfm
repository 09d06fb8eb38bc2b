object Form1: TTestForm
  Left = 5;
end
