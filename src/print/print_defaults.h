#pragma once

// Print data and page set-up shared by every print of a run.
void CreatePrintDefaults();
void ReleasePrintDefaults();
