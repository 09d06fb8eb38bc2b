object Form1: TTestForm
  object Grid1:
  end
end
