object Form1: TTestForm
  object Panel1: TTestControl
    Left = 1
  object Grid1: TTestGrid
    Left = 2
  end
end
