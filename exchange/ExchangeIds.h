#pragma once
// Every message id of the import and export (string-table ids of the
// program's resources, app/res/ProgramStrings.rc), so that the portable code
// can name a message and the dialogs show it; and the texts of the few
// messages the import and restore add to them.

// Reading a file to import.
const unsigned IDS_IMPORT_LATER_ZKV = 180;     // "The file specified is a future Zorvikan Zkv ..."
const unsigned IDS_IMPORT_READ_ERROR = 605;    // "There was an error reading the import file."
const unsigned IDS_IMPORT_NOT_TEXT = 606;      // "%s doesn't recognize that type of file."
const unsigned IDS_IMPORT_WRONG_PWD = 608;     // "That is not the correct password for this import file."
const unsigned IDS_IMPORT_FORMAT_LATER = 609;  // a format whose reader this build does not have
// Writing an export.
const unsigned IDS_EXPORT_DONE = 600;          // "The file export process was completed successfully."
const unsigned IDS_EXPORT_CREATE_ERROR = 602;  // "There was an error creating the export file."
const unsigned IDS_EXPORT_WRITE_ERROR = 603;   // "There was an error writing to the export file. ..."
// Not in the string table (ExchangeMessageText gives kTextBackupFilesMissing):
// a backup whose records were written but not all its attachment files.
const unsigned kBackupFilesMissingId = 0x10001;
// The same for a backup without all the custom icons its records use.
const unsigned kBackupIconsMissingId = 0x10002;

// A restore whose database could not be saved afterwards; the old records
// are back.
const char kTextRestoreSaveFailed[] = "The restored records could not be saved. The database was left as it was.";
// A manual backup (kBackupFilesMissingId), or a folder export, whose
// records were written but not every attachment file: each such attachment
// follows on a line of its own (kTextAttachmentLeftOut: its name, its
// record's first field), beyond ten only counted (kTextAttachmentsMore).
const char kTextBackupFilesMissing[] =
    "The records were backed up, but these attachments are not in the backup: their files are missing from the "
    "attachments folder or could not be copied into the backup's \"Files\" folder.";
const char kTextExportFilesMissing[] =
    "The records were exported, but these attachments are not in the export: their files are missing from the "
    "attachments folder or could not be copied into the export's \"Files\" folder.";
const char kTextAttachmentLeftOut[] = "%s (record \"%s\")";
const char kTextAttachmentsMore[] = "and %d more";
const char kTextBackupIconsMissing[] =
    "The records were backed up, but not every custom icon they use could be copied into the backup's \"Icons\" "
    "folder. Make sure you have enough disk space and that no other program holds the icon files open.";
// A restore whose file left lines out: %d records it gave, %s the lines
// (the import's report). Yes/No, "No" the default.
const char kTextRestoreLeftOut[] = "The file holds %d record(s) that could be read, but not all of it:\r\n%s\r\n\r\n"
                                   "Replace the current contents of the database with these records anyway?";
// The import's report of lines it left out (appended to the count of
// imported items); the %s is a list of line numbers.
const char kTextImportedItems[] = "%d item(s) were imported.";
const char kTextImportSkippedLines[] = "%d line(s) without values were skipped: line(s) %s.";
const char kTextImportMalformedLines[] = "%d line(s) were damaged or cut short and were not imported: line(s) %s.";
const char kTextImportTakenLines[] =
    "%d line(s) after a damaged line were read into it and were not imported: line(s) %s.";
const char kTextImportTitleRow[] = "Line %d held the column titles and was not imported.";
const char kTextImportReplacedChars[] =
    "%d line(s) held characters that cannot be kept here and were imported with \"?\" in their place: line(s) %s.";
// The type names an import cut short: %s lists them as kTextRestoreNameInto
// does (beyond ten only counted).
const char kTextImportTypesCut[] = "%d type name(s) longer than 31 characters were cut to 31: %s.";
// Why an import that left out no line brought no record.
const char kTextImportFileEmpty[] = "The file is empty.";
const char kTextImportFileNoRecords[] = "The file holds no records.";
const char kTextImportClipboardNoRecords[] = "The clipboard's text holds no records.";
// A restore whose types or categories did not all come back as the backup's
// database held them (BackupLists.h): the heading, then a sentence for each
// kind; %s lists the names (kTextRestoreNameInto: a name and the one it came
// back as; beyond ten only counted, kTextAttachmentsMore).
const char kTextRestoreNotAsItWas[] =
    "The database was restored, but not all of its types and categories came back as they were:";
const char kTextRestoreTypesMerged[] =
    "%d type(s) came back as one with a type of the same name (letter case ignored): %s.";
const char kTextRestoreTypesCut[] = "%d type name(s) longer than 31 characters came back cut to 31: %s.";
const char kTextRestoreTypesUnnamed[] =
    "%d type(s) without a name, or named \"Unfiled\", did not come back: their records are Unfiled.";
const char kTextRestoreCategoriesMerged[] =
    "%d categor(ies) came back as one with a category of the same name (letter case ignored): %s.";
const char kTextRestoreCategoriesUnnamed[] =
    "%d categor(ies) without a name, or named \"Unfiled\", did not come back: their records are Unfiled.";
const char kTextRestoreListsUnreadable[] =
    "The backup's lists of types and categories could not be read whole: types and categories that hold no record "
    "may not have come back.";
const char kTextRestoreNameInto[] = "\"%s\" as \"%s\"";
// A text of another program taken for UTF-8 (no mark said so): a text in
// the code page may look like it.
const char kTextImportReadAsUtf8[] = "The text was read as UTF-8, as no mark in it names its character set. If it was "
                                     "written in the Windows code page, some letters beyond A to Z may have changed.";
