object Form1: TTestForm
  Font = 'Tahoma'
end
