object Form1: TTestForm
  object Grid1: TTestGrid
  end
  object Panel1: TTestControl
    object grid1: TTestControl
    end
  end
end
