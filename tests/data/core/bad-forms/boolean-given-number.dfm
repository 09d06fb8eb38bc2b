object Form1: TTestForm
  object Panel1: TTestControl
    Visible = 1
  end
end
