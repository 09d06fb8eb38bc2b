object Form1: TTestForm
  Left = 'ten'
end
