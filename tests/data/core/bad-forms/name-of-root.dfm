object Form1: TTestForm
  object Form1: TTestControl
  end
end
