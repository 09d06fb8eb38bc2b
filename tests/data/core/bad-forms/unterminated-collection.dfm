object Form1: TTestForm
  object Grid1: TTestGrid
    Columns = <
      item
        FieldName = 'A'
      end
  end
end
