/*
 * Builds row-25 notices in layers: message and brown tail, then the same with a wait for a key,
 * then a refusal that adds the alarm and blanks the row before and after.
 */
#include "ui/Notice.h"

#include "ui/Toolkit.h"

namespace {

constexpr std::string_view TailText(NoticeTail tail) {
    switch (tail) {
    case NoticeTail::PressAnyKey:
        return "Press any key...";
    case NoticeTail::StandBy:
        return "Stand by...";
    case NoticeTail::PleaseStandBy:
        return "Please stand by...";
    }
    return {};
}

} // namespace

void ShowNotice(Pc& pc, std::string_view message, Pen pen, NoticeTail tail, int column) {
    PrintAt(pc.screen, 25, column, message, pen);
    pc.screen.SetColours(Colour::Brown, Colour::Black);
    // Printing goes on where the message ended, so a gap before the tail has to be part of the
    // message.
    pc.screen.Print(TailText(tail));
}

void ShowNoticeAndWait(Pc& pc, std::string_view message, Pen pen, int column) {
    ShowNotice(pc, message, pen, NoticeTail::PressAnyKey, column);
    pc.screen.Focus(25, column);
    WaitAnyKey(pc);
}

void RefuseOnRow25(Pc& pc, std::string_view message) {
    AlarmSound(pc);
    ClearKeyLegend(pc);
    ShowNoticeAndWait(pc, message, Role::Refusal);
    ClearKeyLegend(pc);
}
