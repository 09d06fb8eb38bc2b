object Form1: TTestForm
  Left = $FFFFFFFFFFFFFFFF
end
