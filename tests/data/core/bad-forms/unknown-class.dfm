object Form1: TTestForm
  object Grid1: TTestGrid
  end
  object Thing1: TNoSuchClass
  end
end
