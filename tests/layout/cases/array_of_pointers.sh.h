/* An array of pointers has an element for each pointer, to a known tag or not. */
struct st_q {
    unsigned char X;
};
struct st_arr {
    struct st_q *P[2];
    struct st_undeclared *U[3];
    unsigned char *C[2];
    unsigned char T;
};
#define ARR (*(volatile struct st_arr *)0xFFFF8900)
