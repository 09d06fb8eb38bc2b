object Form1: TTestGrid
end
