object Form1: TTestForm
  Caption = 'TVelmora V2.4 Demo
end
