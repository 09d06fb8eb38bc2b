object Form1: TTestForm
  object Grid1: TTestGrid
    Columns = <
      item
        FieldName = 'A'
      end
      item
        Colour = 1
      end>
  end
end
