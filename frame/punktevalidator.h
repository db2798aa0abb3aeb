#ifndef PUNKTEVALIDATOR_H
#define PUNKTEVALIDATOR_H

class QValidator;

// The validator of the points fields: up to `digits` digits, a comma or a point, up to two digits.
// One object per digit count, made at the first call and shared by every field for the run.
const QValidator* punkteValidator(int digits);

#endif
