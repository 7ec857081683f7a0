#pragma once

#include "FormLayout.h"
#include "RulesModel.h"
#include "TLabel.h"
#include "Unit1.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>

// Row by row, r1c1 first.
inline const QStringList CellNames{"r1c1", "r1c2", "r1c3", "r2c1", "r2c2", "r2c3", "r3c1", "r3c2", "r3c3"};

// The line-sum labels in the order the game reports its sums in.
inline const QStringList SumNames = [] {
    QStringList names;
    for (const model::Line& line : model::Lines) {
        names << QString::fromLatin1(line.name.data(), static_cast<qsizetype>(line.name.size()));
    }
    return names;
}();

// What the sum labels show before the first move of the run, in that order.
inline QStringList DesignSums()
{
    QStringList texts;
    for (const QString& name : SumNames) {
        texts << FormLayout::DesignText(name);
    }
    return texts;
}

// What the sum labels show, in that order, after a new game and the given
// cell clicks, as the tests' rules model counts them (refused ones change
// nothing).
inline QStringList ModelSums(const QStringList& cellClicks)
{
    model::Game game;
    game.reset();
    for (const QString& cell : cellClicks) {
        game.place(cell.at(1).digitValue(), cell.at(3).digitValue());
    }
    QStringList texts;
    for (const int sum : game.sums()) {
        texts << QString::number(sum);
    }
    return texts;
}

// Waits up to five seconds for the condition. On a timeout it says what it
// waited for and, from shown(), what there was instead.
template <typename Condition, typename Shown>
[[nodiscard]] bool WaitFor(const QString& what, Condition condition, Shown shown)
{
    if (QTest::qWaitFor(condition)) {
        return true;
    }
    qWarning("waited 5 s for %s; found instead: %s", qPrintable(what), qPrintable(shown()));
    return false;
}

// The game window as the widget tests meet it: a new one shown as the
// program shows it, played through its window system window, so input is
// routed, hit-tested and held back by a modal message as a player's is, and
// read back control by control.
class WindowFixture {
public:
    // Replaces any window before it. True once the window is shown and
    // active with every control the tests read; else a warning says what
    // went wrong.
    [[nodiscard]] bool open()
    {
        const QString problem = tryOpen();
        if (!problem.isEmpty()) {
            qWarning("%s", qPrintable(problem));
        }
        return problem.isEmpty();
    }

    void close() { form_.reset(); }

    [[nodiscard]] TForm1* form() const { return form_.get(); }
    [[nodiscard]] TLabel* label(const QString& name) const { return form_->findChild<TLabel*>(name); }
    // A cell by place, row by row; the sum labels in the order of the game's sums.
    [[nodiscard]] TLabel* cell(std::size_t i) const { return cells_.at(i); }
    [[nodiscard]] const std::array<TLabel*, model::LineCount>& sumLabels() const { return sums_; }

    void clickAt(QWidget* w, Qt::MouseButton button = Qt::LeftButton) const
    {
        QTest::mouseClick(form_->windowHandle(), button, {}, w->mapTo(form_.get(), w->rect().center()));
    }

    // A cell, or any other control, by name.
    void click(const QString& name) const { clickAt(form_->findChild<QWidget*>(name)); }

    void clickAll(const QStringList& names) const
    {
        for (const QString& n : names) {
            click(n);
        }
    }

    void newGame() const { clickAt(form_->Button1); }

    // Waits for the new-game button to hold the keyboard focus, as it does once
    // the window is up.
    [[nodiscard]] bool waitForNewGameFocus() const
    {
        return WaitFor(
            "the focus on " + form_->Button1->objectName(),
            [this] { return QApplication::focusWidget() == form_->Button1; },
            [] { return QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->objectName() : "no focus"; });
    }

    void key(Qt::Key k) const { QTest::keyClick(form_->windowHandle(), k); }

    // The nine cells' texts, row by row.
    [[nodiscard]] QString board() const
    {
        QString s;
        for (const TLabel* c : cells_) {
            s += c->text();
        }
        return s;
    }

    [[nodiscard]] QString status() const { return form_->whosturn->text(); }

    [[nodiscard]] QStringList sums() const
    {
        QStringList s;
        for (const TLabel* l : sums_) {
            s << l->text();
        }
        return s;
    }

    [[nodiscard]] int enabledCells() const
    {
        return static_cast<int>(std::ranges::count_if(cells_, [](const TLabel* c) { return c->isEnabled(); }));
    }

    // Everything a move can change, for comparing two ways of playing.
    [[nodiscard]] QString snapshot() const
    {
        return (QStringList{board(), status()} + sums() + QStringList{QString::number(enabledCells())}).join('|');
    }

private:
    QString tryOpen()
    {
        form_.reset();
        form_ = std::make_unique<TForm1>();
        if (Form1 != form_.get()) {
            return "Form1 does not point at the new window";
        }
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            cells_.at(i) = label(CellNames.at(static_cast<qsizetype>(i)));
        }
        for (std::size_t i = 0; i < sums_.size(); ++i) {
            sums_.at(i) = label(SumNames.at(static_cast<qsizetype>(i)));
        }
        const auto missing = [](const auto& labels) { return std::ranges::find(labels, nullptr) != labels.end(); };
        if (missing(cells_) || missing(sums_) || label("whosturn") == nullptr) {
            return "the window lacks one of its labels";
        }
        form_->show();
        if (!QTest::qWaitForWindowExposed(form_.get())) {
            return "the window was never shown";
        }
        if (!QTest::qWaitForWindowActive(form_.get())) {
            return "the window never became active";
        }
        return {};
    }

    std::unique_ptr<TForm1> form_;
    std::array<TLabel*, 9> cells_{};
    std::array<TLabel*, model::LineCount> sums_{};
};
