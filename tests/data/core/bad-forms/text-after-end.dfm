object Form1: TTestForm
end
object Form2: TTestForm
end
