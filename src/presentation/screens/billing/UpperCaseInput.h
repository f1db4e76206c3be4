#pragma once

#include <QString>

// The GSTIN fields' input rule, run on every edit after a filter that admits only ASCII letters and
// digits: the text becomes capitals; the cursor stays where the edit left it (the length never
// changes). Its signature is that of an InputFilter transform:
//     InputFilter::install(edit, gstinCharacters, 15, upperCaseInput);
void upperCaseInput(QString& text, int& cursor);
