object Form1: TTestForm
  object Panel1: TTestControl
  end
  object Grid1: TTestControl
  end
end
