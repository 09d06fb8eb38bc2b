object Form1: TTestForm
  object Grid1: TTestGrid
    DataSource = Table1
  end
  object Table1: TTestTable
  end
end
