/* Arrays: one line per element, the last index counted from 1. */
struct st_dev {
    unsigned char  CR;
    unsigned char  SR;
    unsigned short CNT;
    unsigned char  DR[3];
};
struct st_tbl {
    unsigned short X[2][3];
};
#define DEV (*(volatile struct st_dev *)0x00001000)
#define TBL (*(volatile struct st_tbl *)0x00002000)
