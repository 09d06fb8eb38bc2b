object Form1: TTestForm
  object Grid1: TTestGrid
    BackgroundPicture.Data = {
      0300000041
      42G3}
  end
end
