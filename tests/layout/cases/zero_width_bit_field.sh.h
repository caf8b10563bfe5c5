/* ":0" takes no bits: it only closes the unit, and the next field starts a new one. */
struct st_z {
    unsigned char A:3;
    unsigned char  :0;
    unsigned char B:2;
    unsigned char  :0;
    unsigned char  :0;
    unsigned char C:1;
};
struct st_w {
    unsigned short D:4;
    unsigned short  :0;
    unsigned short E:4;
};
#define Z (*(volatile struct st_z *)0xFFFF8700)
#define W (*(volatile struct st_w *)0xFFFF8710)
