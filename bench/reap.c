/* Runs a command and reports the CPU time and peak memory of every process
 * under it, each on its own, as the kernel accounts them at its exit.
 *
 *   reap REPORT COMMAND [ARG...]
 *
 * Wine starts each Windows process detached from its parent, so the
 * processes are reparented here (we are their subreaper) and reaped here:
 * wait4() gives each one's own user and system time and peak resident size.
 * Appends "NAME CPU_SECONDS PEAK_KIB" a process to the file REPORT; exits
 * with the command's exit status. */
#define _GNU_SOURCE
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

static void name_of(pid_t pid, char *name, size_t size) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/comm", (int)pid);
  FILE *f = fopen(path, "r");
  name[0] = '\0';
  if (f != NULL) {
    if (fgets(name, (int)size, f) != NULL)
      name[strcspn(name, "\n")] = '\0';
    fclose(f);
  }
  if (name[0] == '\0')
    snprintf(name, size, "pid%d", (int)pid);
}

/* Reaps one exited process, naming it while it is still a zombie. */
static FILE *report;

static pid_t reap_one(int options, int *status) {
  siginfo_t info;
  memset(&info, 0, sizeof info);
  if (waitid(P_ALL, 0, &info, WEXITED | WNOWAIT | options) != 0 || info.si_pid == 0)
    return 0;
  char name[64];
  name_of(info.si_pid, name, sizeof name);
  struct rusage usage;
  const pid_t pid = wait4(info.si_pid, status, 0, &usage);
  const double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 +
                     usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
  fprintf(report, "%s %.3f %ld\n", name, cpu, usage.ru_maxrss);
  return pid;
}

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: reap REPORT COMMAND [ARG...]\n");
    return 2;
  }
  report = fopen(argv[1], "a");
  if (report == NULL) {
    perror(argv[1]);
    return 2;
  }
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
    perror("prctl");
    return 2;
  }
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[2], argv + 2);
    perror(argv[2]);
    _exit(127);
  }
  int status = 0, child_status = 0;
  for (;;) {
    const pid_t pid = reap_one(0, &status);
    if (pid == 0)
      break;
    if (pid == child) {
      child_status = status;
      break;
    }
  }
  /* Whatever else has ended by now; anything still running is left alone. */
  usleep(100000);
  while (reap_one(WNOHANG, &status) != 0) {
  }
  fclose(report);
  return WIFEXITED(child_status) ? WEXITSTATUS(child_status) : 128;
}
