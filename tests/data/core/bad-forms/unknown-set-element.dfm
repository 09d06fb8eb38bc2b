object Form1: TTestForm
  object Grid1: TTestGrid
    Options = [goEditing, goFlying]
  end
end
