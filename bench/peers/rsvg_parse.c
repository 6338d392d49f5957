/* Times librsvg's loading (parse and tree) of a list of documents: every
 * file is read into memory first, then each pass loads them all from
 * memory and frees them. Prints the best pass in seconds and the number
 * of documents it refused.
 *
 *   rsvg_parse LIST PASSES      LIST: one path a line */

#include <librsvg/rsvg.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef struct {
  char* bytes;
  gsize size;
} Document;

static double Now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: rsvg_parse LIST PASSES\n");
    return 2;
  }
  FILE* list = fopen(argv[1], "r");
  if (!list) return 2;
  Document* documents = NULL;
  size_t count = 0, room = 0;
  char path[4096];
  while (fgets(path, sizeof path, list)) {
    path[strcspn(path, "\n")] = 0;
    Document doc = {NULL, 0};
    if (!g_file_get_contents(path, &doc.bytes, &doc.size, NULL)) continue;
    if (count == room) {
      room = room ? room * 2 : 256;
      documents = realloc(documents, room * sizeof *documents);
    }
    documents[count++] = doc;
  }
  fclose(list);
  const int passes = atoi(argv[2]) > 0 ? atoi(argv[2]) : 1;
  double best = 1e30;
  int failed = 0;
  for (int pass = 0; pass < passes; ++pass) {
    failed = 0;
    const double start = Now();
    for (size_t i = 0; i < count; ++i) {
      GError* error = NULL;
      RsvgHandle* handle = rsvg_handle_new_from_data((const guint8*)documents[i].bytes, documents[i].size, &error);
      if (handle) g_object_unref(handle);
      else ++failed;
      if (error) g_error_free(error);
    }
    const double elapsed = Now() - start;
    if (elapsed < best) best = elapsed;
  }
  printf("%.6f %d\n", best, failed);
  return 0;
}
