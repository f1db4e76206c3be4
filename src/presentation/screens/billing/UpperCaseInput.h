#pragma once

#include <QString>

class InputFilter;
class QLineEdit;

// The GSTIN fields' input rule, run on every edit after a filter that admits only ASCII letters and
// digits: the text becomes capitals; the cursor stays where the edit left it (the length never
// changes). Its signature is that of an InputFilter transform:
//     InputFilter::install(edit, gstinCharacters, 15, upperCaseInput);
void upperCaseInput(QString& text, int& cursor);

// Installs the GSTIN input on `edit` (which owns the filter): ASCII letters and digits only, at most
// 15, in capitals as typed; blanks, hyphens and other signs are dropped.
InputFilter* gstinInput(QLineEdit* edit);
