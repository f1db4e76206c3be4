#pragma once

class InputFilter;
class QLineEdit;

// The input rule of every rupee field: only the digits, "." and "," are let through; a typed or
// pasted letter, sign or blank is dropped. Points, commas and decimals are not counted here;
// parseRupees judges the amount. Installs the filter on `edit` (which owns it) and answers it.
InputFilter* rupeeInput(QLineEdit* edit);
