/* The print plug-in ("print.framework", lib/libprint.so): one print job that
 * prints image files, PDF files and text documents to a printer queue or
 * into a PDF file, with the desktop's print and page setup dialogs.
 *
 * The plug-in is loaded at the moment of printing and looked up by these
 * names (dlsym); the job is an opaque handle.
 *
 * Stored settings are a property list with the keys
 *   "PrinterName"  string  the queue; empty or missing: the default queue
 *   "OutputFile"   string  when not empty, print into this PDF file instead
 *   "ShowDialog"   bool    ask with the print dialog first (default true;
 *                          never shown without a window system)
 *   "PageSize"     string  "A4", "Letter", "Legal", "A3", "A5" (default A4)
 *   "Landscape"    bool    (default false)
 *   "Copies"       integer (default 1)
 */
#ifndef DS_PRINT_JOB_H
#define DS_PRINT_JOB_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct DsPrintJob DsPrintJob;

/* A job with the default settings. */
DsPrintJob* DsPrintJob_init(void);
/* A job with the settings stored in the file (defaults for what it lacks,
 * all defaults when it is missing or unreadable). */
DsPrintJob* DsPrintJob_initWithContentsOfFile(const char* path);
/* Prints the files in order: every image of an image file and every page
 * of a PDF or text document on a page of its own, scaled to fit. Files of
 * other kinds are skipped. Answers the number of pages printed, 0 when the
 * user cancelled or nothing was printable, -1 on failure. */
int DsPrintJob_doPrintController(DsPrintJob* job, const char* const* paths, int count);
/* Why the job's last DsPrintJob_doPrintController failed (-1), in words the
 * user reads (the print scheduler's own when it refused the job); empty
 * when it did not fail or nothing more is known. Valid until the job's next
 * call. */
const char* DsPrintJob_failureReason(DsPrintJob* job);
/* Stores the job's settings in the file (written whole, atomically).
 * 1 on success, 0 on failure. */
int DsPrintJob_writeDsPrintInfoOfFile(DsPrintJob* job, const char* path);
/* Runs the page setup dialog (without a window system only when the
 * program's test script answers its dialogs, nothing otherwise); 1 when the
 * settings were accepted. */
int DsPrintJob_doPageSetup(DsPrintJob* job);
void DsPrintJob_release(DsPrintJob* job);

#ifdef __cplusplus
}
#endif

#endif
