<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>Accessibility</name>
    <message>
        <source>%1: %2</source>
        <extracomment>What a screen reader reads of a label with a description: %1 says what the label is (a cell&apos;s place, &quot;Row 1, column 3&quot;), %2 what it shows (X, O, a line&apos;s sum). Mind your language&apos;s spacing around the colon.</extracomment>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>empty</source>
        <extracomment>Read by screen readers for a free cell of the board.</extracomment>
        <translation>空</translation>
    </message>
</context>
<context>
    <name>QGnomeTheme</name>
    <message>
        <source>&amp;OK</source>
        <extracomment>The one button of the game&apos;s message under GNOME; &amp; marks the access key.</extracomment>
        <translation>確定(&amp;O)</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <extracomment>The one button of the game&apos;s message.</extracomment>
        <translation>確定</translation>
    </message>
</context>
<context>
    <name>QSpiAccessibleBridge</name>
    <message>
        <source>frame</source>
        <extracomment>The role of the game&apos;s window, spoken after its title.</extracomment>
        <translation>框架</translation>
    </message>
    <message>
        <source>push button</source>
        <extracomment>The role of a cell of the board and of a button, spoken after its name.</extracomment>
        <translation>按鈕</translation>
    </message>
    <message>
        <source>status bar</source>
        <extracomment>The role of the status line above the board.</extracomment>
        <translation>狀態列</translation>
    </message>
    <message>
        <source>label</source>
        <extracomment>The role of a sum label and of the message&apos;s text.</extracomment>
        <translation>標籤</translation>
    </message>
    <message>
        <source>alert message</source>
        <extracomment>The role of the message that refuses a move.</extracomment>
        <translation>警示</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Tic Tac Toe</source>
        <extracomment>The window title, the game&apos;s name.</extracomment>
        <translation>井字遊戲</translation>
    </message>
    <message>
        <source>Row 1, column 1</source>
        <extracomment>A cell&apos;s place on the board, read by screen readers before what the cell shows.</extracomment>
        <translation>第 1 列，第 1 欄</translation>
    </message>
    <message>
        <source>Row 1, column 2</source>
        <extracomment>A cell&apos;s place on the board, read by screen readers before what the cell shows.</extracomment>
        <translation>第 1 列，第 2 欄</translation>
    </message>
    <message>
        <source>Row 1, column 3</source>
        <extracomment>A cell&apos;s place on the board, read by screen readers before what the cell shows.</extracomment>
        <translation>第 1 列，第 3 欄</translation>
    </message>
    <message>
        <source>Row 2, column 1</source>
        <extracomment>A cell&apos;s place on the board, read by screen readers before what the cell shows.</extracomment>
        <translation>第 2 列，第 1 欄</translation>
    </message>
    <message>
        <source>Row 2, column 2</source>
        <extracomment>A cell&apos;s place on the board, read by screen readers before what the cell shows.</extracomment>
        <translation>第 2 列，第 2 欄</translation>
    </message>
    <message>
        <source>Row 2, column 3</source>
        <extracomment>A cell&apos;s place on the board, read by screen readers before what the cell shows.</extracomment>
        <translation>第 2 列，第 3 欄</translation>
    </message>
    <message>
        <source>Row 3, column 1</source>
        <extracomment>A cell&apos;s place on the board, read by screen readers before what the cell shows.</extracomment>
        <translation>第 3 列，第 1 欄</translation>
    </message>
    <message>
        <source>Row 3, column 2</source>
        <extracomment>A cell&apos;s place on the board, read by screen readers before what the cell shows.</extracomment>
        <translation>第 3 列，第 2 欄</translation>
    </message>
    <message>
        <source>Row 3, column 3</source>
        <extracomment>A cell&apos;s place on the board, read by screen readers before what the cell shows.</extracomment>
        <translation>第 3 列，第 3 欄</translation>
    </message>
    <message>
        <source>Row 1</source>
        <extracomment>The line of the board a sum label adds up, read by screen readers before the sum.</extracomment>
        <translation>第 1 列</translation>
    </message>
    <message>
        <source>Row 2</source>
        <extracomment>The line of the board a sum label adds up, read by screen readers before the sum.</extracomment>
        <translation>第 2 列</translation>
    </message>
    <message>
        <source>Row 3</source>
        <extracomment>The line of the board a sum label adds up, read by screen readers before the sum.</extracomment>
        <translation>第 3 列</translation>
    </message>
    <message>
        <source>Diagonal from top left</source>
        <extracomment>The line of the board a sum label adds up, read by screen readers before the sum.</extracomment>
        <translation>從左上角開始的對角線</translation>
    </message>
    <message>
        <source>Column 3</source>
        <extracomment>The line of the board a sum label adds up, read by screen readers before the sum.</extracomment>
        <translation>第 3 欄</translation>
    </message>
    <message>
        <source>Column 2</source>
        <extracomment>The line of the board a sum label adds up, read by screen readers before the sum.</extracomment>
        <translation>第 2 欄</translation>
    </message>
    <message>
        <source>Column 1</source>
        <extracomment>The line of the board a sum label adds up, read by screen readers before the sum.</extracomment>
        <translation>第 1 欄</translation>
    </message>
    <message>
        <source>Diagonal from bottom left</source>
        <extracomment>The line of the board a sum label adds up, read by screen readers before the sum.</extracomment>
        <translation>從左下角開始的對角線</translation>
    </message>
    <message>
        <source>Start new Game</source>
        <extracomment>A button: clears the board for a new game. Keep it short, it is 137 pixels wide.</extracomment>
        <translation>新遊戲</translation>
    </message>
    <message>
        <source>Close</source>
        <extracomment>A button: ends the program.</extracomment>
        <translation>關閉</translation>
    </message>
    <message>
        <source>Player X&apos;s Turn</source>
        <extracomment>The status line above the board: whose move it is now. X and O are the marks on the board and stay as they are.</extracomment>
        <translation>輪到玩家 X</translation>
    </message>
    <message>
        <source>Player O&apos;s Turn</source>
        <extracomment>The status line above the board: whose move it is now.</extracomment>
        <translation>輪到玩家 O</translation>
    </message>
    <message>
        <source>You can&apos;t move here</source>
        <extracomment>A message: the cell clicked is taken, so the move is refused.</extracomment>
        <translation>這一格已經有棋子了</translation>
    </message>
    <message>
        <source>%1 in row %2, column %3.</source>
        <extracomment>Spoken by screen readers after a move, before the new status: %1 is the mark placed (X or O), %2 its row and %3 its column, 1 to 3.</extracomment>
        <translation>%1 下在第 %2 列，第 %3 欄。</translation>
    </message>
    <message>
        <source>Player X won</source>
        <extracomment>The status line once X has three in a line.</extracomment>
        <translation>玩家 X 獲勝</translation>
    </message>
    <message>
        <source>Player O won</source>
        <extracomment>The status line once O has three in a line.</extracomment>
        <translation>玩家 O 獲勝</translation>
    </message>
</context>
</TS>
