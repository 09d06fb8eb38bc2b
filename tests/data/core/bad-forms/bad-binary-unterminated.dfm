object Form1: TTestForm
  object Grid1: TTestGrid
    BackgroundPicture.Data = {
      03000000414243
  end
end
