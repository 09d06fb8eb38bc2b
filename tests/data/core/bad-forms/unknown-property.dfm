object Form1: TTestForm
  object Grid1: TTestGrid
    Left = 5
    Colour = clNavy
  end
end
