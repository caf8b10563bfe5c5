/* What one declaration leaves behind does not change the next one. */
union un_a {
    unsigned char BYTE;
};
struct st_b {
    union un_a P;
};
struct st_c {
    union {
        unsigned char BYTE;
    } Q;
};
union un_x {
    unsigned char BYTE;
};
#define BB (*(volatile struct st_b *)0xFFFF8100)
#define CC (*(volatile struct st_c *)0xFFFF8200)
#define XX (*(volatile union un_x *)0xFFFF8300)
