// The calculated kinds of fields. Spreading a separated field's text over its boxes runs after
// every set of its value; it and the other kinds come with the page's calculation pass, and until
// then a separated field keeps its boxes as they are.
#include "field/ZPRFormField.h"

void ZPRFormField::handleSeparated() {}
