#include "entry/FormFields.h"

#include "ui/HelpTopics.h"
#include "ui/Toolkit.h"

const std::array<FormField, FieldCount> FormFieldTable{{
    {Field::ShowTitle, 4, HelpTopic::ShowTitle,
     "   Show Title:", "Enter the title of the movie, show, presentation, etc.", 4, 17},
    {Field::EpisodeTitle, 5, HelpTopic::EpisodeTitle,
     "Episode Title:", "Enter the particular episode name or subject, if applicable", 5, 17},
    {Field::DateYear, 6, HelpTopic::DateYear,
     "(c) Date/Year:", "Enter the copyright date of release", 6, 17},
    {Field::Starring, 8, HelpTopic::Starring,
     "     Starring:", "Enter the names of prominent actors, hosts, etc.", 8, 17},
    {Field::TapeLabel, 10, HelpTopic::TapeLabel,
     " Tape Label/#:", "Enter the label/# by which you identify your tape, if applicable", 10, 17},
    {Field::TapeCounter, 11, HelpTopic::TapeCounter,
     " Tape Counter:", "Enter the tape counter number of this recording, if applicable", 11, 17},
    {Field::LengthMin, 12, HelpTopic::LengthMin,
     " Length (min):", "Enter the length of the recording in total minutes", 12, 17},
    {Field::KeyPhrases, 14, HelpTopic::KeyPhrases, "Key Phrases-",
     "Enter any key words or phrases for later associative indexing", 16, 4},
    {Field::Comments, 19, HelpTopic::Comments, "Comments-", "Enter any comments here...", 21, 4},
}};

void DrawFormLabels(Pc& pc) {
    pc.screen.foreground = Colour::Brown;
    for (const FormField& entry : FormFieldTable) pc.screen.PrintAt(entry.labelRow, 2, entry.label);
    DrawBox(pc, 15, 2, 17, 79, Colour::Cyan, Colour::Black);
    DrawBox(pc, 20, 2, 22, 79, Colour::Cyan, Colour::Black);
}
