#pragma once
// The texts of the import and export messages (ExchangeIds.h): from the
// string table when it has them, else the layer's own, the product name
// filled in where the text asks for it.
#include "framework/CString.h"

CString ExchangeMessageText(unsigned messageId);

struct ExportOutcome;
struct ExportShortfall;

// What an export's (or, with backup set, a backup's) command tells of the
// writer's result: a failure with the system's words for it, or the
// attachments a written folder lacks, by name and record.
ExportOutcome ExportOutcomeOf(unsigned messageId, const ExportShortfall& shortfall, bool backup);
