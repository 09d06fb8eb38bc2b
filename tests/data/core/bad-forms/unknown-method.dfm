object Form1: TTestForm
  object Grid1: TTestGrid
    OnClick = Grid1Click
  end
end
