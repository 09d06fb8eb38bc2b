object Form1: TTestForm
  object Grid1: TTestGrid
    OnColEnter = GridDrawCell
  end
end
