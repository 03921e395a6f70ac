// The summary dialog's template and controls, shared by the resource script
// and the code that shows it.
#pragma once

#define IDD_SUMMARY 100
#define IDC_SUMMARY_ICON 101
#define IDC_SUMMARY_COUNTS 102
#define IDC_SUMMARY_DETAILS 103
#define IDC_SUMMARY_COPY 104
