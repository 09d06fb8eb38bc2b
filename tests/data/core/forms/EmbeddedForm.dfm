object Form1: TTestForm
  Caption = 'Built in'
  object Grid1: TTestGrid
    ReportCaption = 'Data Printout'
    RowSizingAllowed = True
  end
end
