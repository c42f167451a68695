// What lets "buzzel --stop" tell a running overlay of this user from any other process: the record
// each run leaves in the user's runtime folder (its start time and executable), and readers for the
// kernel's per-process texts it is checked against. Pure text handling; the shell reads the files.
#pragma once
#include <string>

// One run's record, in a file named by its process ID.
struct OverlayRecord {
    unsigned long long startTime; // field 22 of /proc/PID/stat: no two processes with one ID share it
    std::string executable;       // the program file, as /proc/PID/exe names it
};

// "buzzel-run 1\nstart T\nexe PATH\n".
std::string format_overlay_record(const OverlayRecord& record);

// The record in text exactly as format_overlay_record writes it; false for anything else.
bool parse_overlay_record(const std::string& text, OverlayRecord* record);

// A record file's name as a process ID: decimal digits only, no leading zero, 1 to INT_MAX.
bool parse_pid_name(const char* name, int* pid);

// The start time (field 22) from the text of /proc/PID/stat. The command name in field 2 may hold
// blanks and parentheses, so the fields are counted from its last ')'.
bool stat_start_time(const std::string& statText, unsigned long long* startTime);

// From the text of /proc/PID/status: whether all four user IDs of the "Uid:" line are uid.
bool status_all_uids_are(const std::string& statusText, unsigned uid);

// From the text of /proc/PID/status: whether signal (1 to 64) is blocked or caught ("SigBlk:",
// "SigCgt:"), so that it ends the run cleanly instead of killing it.
bool status_handles_signal(const std::string& statusText, int signal);

// /proc/PID/exe names a file replaced since the start (an upgrade) with " (deleted)" after it;
// the path without it.
std::string without_deleted_mark(const std::string& exeLink);
