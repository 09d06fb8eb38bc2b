object Form1: TTestForm
  object Grid1: TTestGrid
    DataSource = DataSource9
  end
  object DataSource1: TTestDataSource
  end
end
