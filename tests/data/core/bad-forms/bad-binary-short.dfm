object Form1: TTestForm
  object Grid1: TTestGrid
    BackgroundPicture.Data = {
      0A0000004142}
  end
end
