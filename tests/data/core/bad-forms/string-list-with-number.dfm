object Form1: TTestForm
  object Grid1: TTestGrid
    Lines.Strings = (
      'first'
      2)
  end
end
