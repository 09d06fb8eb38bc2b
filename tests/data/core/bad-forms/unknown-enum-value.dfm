object Form1: TTestForm
  object Grid1: TTestGrid
    ScrollBars = ssDiagonal
  end
end
