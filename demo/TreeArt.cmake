# The scene-jump tree's pictures: the panel under the two columns, the block's title plate, and
# the entry plates (left column, first right entry, further right entries) in a normal and a lit
# look, each with its mask below (white shows the plate). The engine writes the captions.
qrl_art(tree_base -size 800x296 "gradient:#1c2850-#0a0f22"
        -fill none -stroke "#b8c8f0" -strokewidth 3 -draw "roundrectangle 60,24 740,290 16,16"
        -stroke "#6878a8" -strokewidth 1 -draw "line 380,52 380,272")
# The title plate is copied as it is (no mask), so it is square to its edges.
qrl_art(treelv1 -size 260x48 "xc:#c0782c"
        -fill none -stroke "#ffe7a0" -strokewidth 2 -draw "rectangle 1,1 258,46"
        -stroke none -fill white -font ${window_font} -pointsize 22
        -annotate +18+32 "第一話 はじまりの朝")
function(qrl_tree_entry name width fill rim)
  math(EXPR right "${width} - 6")
  qrl_art(${name} -size ${width}x92 xc:black
          -fill ${fill} -stroke ${rim} -strokewidth 2 -draw "roundrectangle 4,3 ${right},42 9,9"
          -stroke none -fill white -draw "roundrectangle 3,48 ${right},89 9,9")
endfunction()
qrl_tree_entry(tree1a 280 "#2b3a66" "#8090c0")
qrl_tree_entry(tree1b 280 "#f6e6c4" "#c0782c")
qrl_tree_entry(tree2a 330 "#33406e" "#8090c0")
qrl_tree_entry(tree2b 330 "#f6e6c4" "#c0782c")
qrl_tree_entry(tree3a 330 "#283458" "#6878a8")
qrl_tree_entry(tree3b 330 "#f0dcb4" "#c0782c")
set(tree_art ${art}/tree_base.png ${art}/treelv1.png ${art}/tree1a.png ${art}/tree1b.png
    ${art}/tree2a.png ${art}/tree2b.png ${art}/tree3a.png ${art}/tree3b.png)
