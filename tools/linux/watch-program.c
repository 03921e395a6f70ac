/* Runs a command that starts DropConvert under Wine (drive.exe), out of the
 * terminal's reach, and tells whether the program ended by itself.
 *
 *   watch-program COMMAND [ARG...]
 *
 * Wine reports a process that was killed (by a signal, or with its display)
 * as ended with exit code 0, so the exit code that drive.exe passes on
 * cannot tell. The program's own Unix process can: Wine starts it detached
 * from its parent, so it is reparented here (we are its subreaper) and its
 * wait status says how it ended. When that is a signal, or a status that is
 * not the exit code reported, this says so on standard output and exits 1;
 * otherwise it exits with the command's own status.
 *
 * It runs in a session of its own: a Ctrl-C on the terminal never reaches
 * it, the command, the program or its encoders. */
#define _GNU_SOURCE
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

static const char kProgram[] = "DropConvert.exe"; /* as /proc/PID/comm holds it */

static int is_program(pid_t pid) {
  char path[64], name[64] = "";
  snprintf(path, sizeof path, "/proc/%d/comm", (int)pid);
  FILE *f = fopen(path, "r");
  if (f == NULL)
    return 0;
  if (fgets(name, sizeof name, f) == NULL)
    name[0] = '\0';
  fclose(f);
  name[strcspn(name, "\n")] = '\0';
  return strcmp(name, kProgram) == 0;
}

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: watch-program COMMAND [ARG...]\n");
    return 2;
  }
  if (setsid() < 0) {
    perror("setsid");
    return 2;
  }
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
    perror("prctl");
    return 2;
  }
  const pid_t child = fork();
  if (child < 0) {
    perror("fork");
    return 2;
  }
  if (child == 0) {
    execvp(argv[1], argv + 1);
    perror(argv[1]);
    _exit(127);
  }
  int child_status = 0, program_status = 0, program_seen = 0;
  for (;;) {
    siginfo_t info;
    memset(&info, 0, sizeof info);
    if (waitid(P_ALL, 0, &info, WEXITED | WNOWAIT) != 0)
      break;
    const int program = is_program(info.si_pid);
    int status = 0;
    if (waitpid(info.si_pid, &status, 0) != info.si_pid)
      continue;
    if (program) {
      program_seen = 1;
      program_status = status;
    }
    if (info.si_pid == child) {
      child_status = status;
      break;
    }
  }
  /* The program's process is normally gone before drive.exe has seen it
   * end; give a late one a moment. */
  for (int i = 0; i < 50 && !program_seen; ++i) {
    siginfo_t info;
    memset(&info, 0, sizeof info);
    if (waitid(P_ALL, 0, &info, WEXITED | WNOWAIT | WNOHANG) != 0)
      break;
    if (info.si_pid == 0) {
      usleep(10000);
      continue;
    }
    const int program = is_program(info.si_pid);
    int status = 0;
    waitpid(info.si_pid, &status, 0);
    if (program) {
      program_seen = 1;
      program_status = status;
    }
  }
  if (!WIFEXITED(child_status)) {
    printf("[ended] drive.exe was ended by signal %d: what became of the drop is not known.\n",
           WTERMSIG(child_status));
    return 1;
  }
  const int reported = WEXITSTATUS(child_status);
  if (program_seen && WIFSIGNALED(program_status)) {
    printf("[ended] DropConvert did not end by itself: it was killed by signal %d. Files it "
           "had not converted are where they were.\n",
           WTERMSIG(program_status));
    return 1;
  }
  if (program_seen && WEXITSTATUS(program_status) != reported) {
    printf("[ended] DropConvert did not end by itself: its process ended with status %d, which "
           "Wine reported as exit code %d. Files it had not converted are where they were.\n",
           WEXITSTATUS(program_status), reported);
    return 1;
  }
  return reported;
}
