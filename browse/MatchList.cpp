#include "browse/MatchList.h"

#include "app/Tapolog.h"
#include "browse/RecordPass.h"
#include "ui/Toolkit.h"

#include <string.h>

bool PatternOccurs(std::string_view field, std::string_view pattern) {
    if (pattern.empty()) return true;
    return memmem(field.data(), field.size(), pattern.data(), pattern.size()) != nullptr;
}

void BuildMatchList(Tapolog& t, Field field, std::string_view pattern) {
    t.screen.PrintAt(25, 2, "Searching...", 30, 0);
    t.keyboard.HoldF1();

    ListState& list = t.list;
    const FieldLayout layout = LayoutOf(field);
    PassOverRecords(t, [&](int r, const std::uint8_t* record) {
        const std::string_view text(reinterpret_cast<const char*>(record) + layout.offset,
                                    static_cast<std::size_t>(layout.width));
        if (PatternOccurs(text, pattern))
            list.ItemList[static_cast<std::size_t>(list.ListCount++)] = r;
    });

    t.keyboard.ReleaseF1();
}
