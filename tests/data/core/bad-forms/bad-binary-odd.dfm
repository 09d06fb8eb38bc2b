object Form1: TTestForm
  object Grid1: TTestGrid
    BackgroundPicture.Data = {
      030000004142434}
  end
end
