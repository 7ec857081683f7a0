#pragma once

#include "Computer.h"
#include "GameRules.h"
#include "TForm.h"
#include "ui_Unit1.h"

#include <QString>

#include <optional>

class QKeyEvent;

// The main window. Its controls come from the form description (Unit1.ui);
// besides its construction, the class adds only the eleven one-line click
// handlers and the one that previews the keys pressed in it. The play routines below do the work and reach the controls
// through Form1.
class TForm1 : public TForm, public Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;
    TForm1(TForm1&&) = delete;
    TForm1& operator=(TForm1&&) = delete;

public slots:
    void Button2Click();
    void Button1Click();
    void r1c1Click();
    void r1c2Click();
    void r1c3Click();
    void r2c1Click();
    void r2c2Click();
    void r2c3Click();
    void r3c1Click();
    void r3c2Click();
    void r3c3Click();
    void FormKeyPress(QKeyEvent* Key);
};

// The one main window, set while it exists.
extern TForm1* Form1;

// The computer as the other player: the mark it plays and its strength.
struct ComputerPlayer {
    game::Mark mark;
    game::Level level;
};

// Who plays the other side, for the rest of the run: the computer, or no one
// (two players, as without options). Called once Form1 exists.
void PlayAgainst(const std::optional<ComputerPlayer>& computer);

[[nodiscard]] QString MarkText(int row, int col);
void ShowBoard();
void EnableCells(bool on);
void NewGame();
void PlayMove(int row, int col);
// A digit key plays its cell, as a click on it does.
void PlayKey(QKeyEvent* Key);
void CheckLines();
// The computer's move, made half a second after the turn became its own.
void ComputerReply();
